def main():
    s = 0
    for i in range(1, 200001):
        s = s + i
    print(s)
main()
