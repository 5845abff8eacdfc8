local n = 140
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
    for j = 0, n - 1 do
        a[i * n + j] = (i + j) % 10
        b[i * n + j] = (i * j) % 7
    end
end
for i = 0, n - 1 do
    for j = 0, n - 1 do
        local s = 0
        for k = 0, n - 1 do
            s = s + a[i * n + k] * b[k * n + j]
        end
        c[i * n + j] = s
    end
end
local total = 0
for i = 0, n * n - 1 do total = total + c[i] end
print(total .. " " .. c[n * n - 1])
