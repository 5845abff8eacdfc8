def main():
    a = [""] * 30001
    s = 0
    for r in range(1, 121):
        for i in range(0, 30001):
            a[i] = i * 2 + r
        for i in range(0, 30001):
            s = s + a[i]
    print(s)
main()
