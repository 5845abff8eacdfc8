def main():
    s = ""
    for i in range(1, 200001):
        s += "w" + str(i % 1000) + ";"
    found = 0
    for k in range(0, 1000, 4):
        needle = "w" + str(k) + ";"
        p = s.find(needle)
        while p >= 0:
            found = found + 1
            p = s.find(needle, p + 1)
    print(len(s), found)
main()
