def main():
    n = 4400
    a = [0] * n
    seed = 11
    for i in range(n):
        seed = (seed * 75 + 74) % 65537
        a[i] = seed
    for i in range(1, n):
        v = a[i]
        j = i - 1
        while j >= 0 and a[j] > v:
            a[j + 1] = a[j]
            j = j - 1
        a[j + 1] = v
    check = 0
    for i in range(n):
        check = (check + a[i] * (i + 1)) % 1000003
    print(a[0], a[n - 1], check)
main()
