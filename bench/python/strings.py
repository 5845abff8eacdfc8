def main():
    c = 0
    for r in range(1, 1001):
        s = ""
        for i in range(1, 3001):
            s = s + "x"
            if s < "y":
                c = c + 1
    print(c)
main()
