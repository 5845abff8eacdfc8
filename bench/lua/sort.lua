local n, a, seed = 4400, {}, 11
for i = 0, n - 1 do
    seed = (seed * 75 + 74) % 65537
    a[i] = seed
end
for i = 1, n - 1 do
    local v, j = a[i], i - 1
    while j >= 0 and a[j] > v do
        a[j + 1] = a[j]
        j = j - 1
    end
    a[j + 1] = v
end
local check = 0
for i = 0, n - 1 do
    check = (check + a[i] * (i + 1)) % 1000003
end
print(a[0] .. " " .. a[n - 1] .. " " .. check)
