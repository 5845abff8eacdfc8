local n, a, b, c = 0, 0, 0, 0
while n < 2000000 do
    n = n + 1
    if n % 2 == 0 then a = a + 1 else b = b + 1 end
    local r = n % 3
    if r == 0 then c = c + 1 elseif r == 1 then c = c + 2 else c = c + 3 end
end
print(a .. " " .. b .. " " .. c)
