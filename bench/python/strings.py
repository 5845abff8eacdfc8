def main():
    s, c = "", 0
    for i in range(1, 20001):
        s = s + "x"
        if s < "y":
            c = c + 1
    print(c)
main()
