local c = 0
for r = 1, 1000 do
    local s = ""
    for i = 1, 3000 do
        s = s .. "x"
        if s < "y" then c = c + 1 end
    end
end
print(c)
