local a, s = {}, 0
for i = 0, 30000 do a[i] = i * 2 end
for i = 0, 30000 do s = s + a[i] end
print(s)
