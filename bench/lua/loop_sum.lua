local s = 0
for i = 1, 8000000 do
    s = s + i
end
print(string.format("%d", s))
