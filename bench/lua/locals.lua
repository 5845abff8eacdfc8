local function walk(depth, seed)
    local mix, left, right
    mix = (seed * 31 + depth) % 1009
    if depth == 0 then return mix end
    left = walk(depth - 1, mix)
    right = walk(depth - 1, mix + 1)
    return (left + right + mix) % 100003
end
print(walk(20, 1))
