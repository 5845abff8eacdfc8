local a, s = {}, 0
for r = 1, 120 do
    for i = 0, 30000 do a[i] = i * 2 + r end
    for i = 0, 30000 do s = s + a[i] end
end
print(s)
