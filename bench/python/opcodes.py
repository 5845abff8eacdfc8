def main():
    code = [("load", 0, 200000), ("load", 1, 0), ("load", 3, 7), ("copy", 2, 0), ("mul", 2, 3),
            ("add", 1, 2), ("modk", 1, 1000003), ("dec", 0, 0), ("jnz", 0, 3), ("halt", 0, 0)]
    ops = [c[0] for c in code]
    a = [c[1] for c in code]
    b = [c[2] for c in code]
    r = [0, 0, 0, 0]
    pc = steps = 0
    running = True
    while running:
        op = ops[pc]
        x = a[pc]
        pc = pc + 1
        steps = steps + 1
        match op:
            case "load":
                r[x] = b[pc - 1]
            case "copy":
                r[x] = r[b[pc - 1]]
            case "add":
                r[x] = r[x] + r[b[pc - 1]]
            case "mul":
                r[x] = r[x] * r[b[pc - 1]]
            case "modk":
                r[x] = r[x] % b[pc - 1]
            case "dec":
                r[x] = r[x] - 1
            case "jnz":
                if r[x] != 0:
                    pc = b[pc - 1]
            case "halt":
                running = False
    print(steps, r[1])
main()
