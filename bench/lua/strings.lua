local s, c = "", 0
for i = 1, 20000 do
    s = s .. "x"
    if s < "y" then c = c + 1 end
end
print(c)
