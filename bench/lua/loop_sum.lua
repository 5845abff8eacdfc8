local s = 0
for i = 1, 200000 do
    s = s + i
end
print(string.format("%d", s))
