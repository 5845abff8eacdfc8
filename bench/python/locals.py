def walk(depth, seed):
    mix = (seed * 31 + depth) % 1009
    if depth == 0:
        return mix
    left = walk(depth - 1, mix)
    right = walk(depth - 1, mix + 1)
    return (left + right + mix) % 100003
print(walk(20, 1))
