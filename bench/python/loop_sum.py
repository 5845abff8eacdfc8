def main():
    s = 0
    for i in range(1, 8000001):
        s = s + i
    print(s)
main()
