# A tokenizer reading four generated sources of 320 KB character by character.
idents = numbers = ops = value = 0


def tokenize(s):
    global idents, numbers, ops, value
    n = len(s)
    i = 0
    while i < n:
        c = ord(s[i])
        if c == 32 or c == 10:
            i = i + 1
        elif 48 <= c <= 57:
            v = 0
            while 48 <= c <= 57:
                v = v * 10 + c - 48
                i = i + 1
                c = ord(s[i])
            numbers = numbers + 1
            value = (value + v) % 1000003
        elif 97 <= c <= 122 or 65 <= c <= 90 or c == 95:
            i = i + 1
            c = ord(s[i])
            while 97 <= c <= 122 or 65 <= c <= 90 or c == 95 or 48 <= c <= 57:
                i = i + 1
                c = ord(s[i])
            idents = idents + 1
        else:
            ops = ops + 1
            i = i + 1


def main():
    length = 0
    for r in range(1, 5):
        s = ""
        for i in range(1, 8001):
            s += "total" + str(i % 97) + " = (count + " + str(i * r) + ") * rate_" + str(i % 13) + " - 42;\n"
        length = length + len(s)
        tokenize(s)
    print(length, idents, numbers, ops, value)


main()
