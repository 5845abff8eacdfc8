local ops = {"load", "load", "load", "copy", "mul", "add", "modk", "dec", "jnz", "halt"}
local a = {0, 1, 3, 2, 2, 1, 1, 0, 0, 0}
local b = {200000, 0, 7, 0, 3, 2, 1000003, 0, 3, 0}
local r = {[0] = 0, 0, 0, 0}
local pc, steps, running = 0, 0, true
while running do
    local op, x = ops[pc + 1], a[pc + 1]
    pc = pc + 1
    steps = steps + 1
    if op == "load" then
        r[x] = b[pc]
    elseif op == "copy" then
        r[x] = r[b[pc]]
    elseif op == "add" then
        r[x] = r[x] + r[b[pc]]
    elseif op == "mul" then
        r[x] = r[x] * r[b[pc]]
    elseif op == "modk" then
        r[x] = r[x] % b[pc]
    elseif op == "dec" then
        r[x] = r[x] - 1
    elseif op == "jnz" then
        if r[x] ~= 0 then pc = b[pc] end
    elseif op == "halt" then
        running = false
    end
end
print(steps .. " " .. r[1])
