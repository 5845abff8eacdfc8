def main():
    n = a = b = c = 0
    while n < 2000000:
        n = n + 1
        if n % 2 == 0:
            a = a + 1
        else:
            b = b + 1
        match n % 3:
            case 0:
                c = c + 1
            case 1:
                c = c + 2
            case _:
                c = c + 3
    print(a, b, c)
main()
