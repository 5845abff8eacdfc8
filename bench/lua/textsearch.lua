local parts = {}
for i = 1, 200000 do
    parts[#parts + 1] = "w" .. i % 1000 .. ";"
end
local s = table.concat(parts)
local found = 0
for k = 0, 999, 4 do
    local needle = "w" .. k .. ";"
    local p = s:find(needle, 1, true)
    while p do
        found = found + 1
        p = s:find(needle, p + 1, true)
    end
end
print(#s .. " " .. found)
