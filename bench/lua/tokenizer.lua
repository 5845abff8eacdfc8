-- A tokenizer reading four generated sources of 320 KB character by character.
local idents, numbers, ops, value = 0, 0, 0, 0

local function isletter(c)
    return (c >= 97 and c <= 122) or (c >= 65 and c <= 90) or c == 95
end

local function tokenize(s)
    local n, i = #s, 1
    while i <= n do
        local c = s:byte(i)
        if c == 32 or c == 10 then
            i = i + 1
        elseif c >= 48 and c <= 57 then
            local v = 0
            while c >= 48 and c <= 57 do
                v = v * 10 + c - 48
                i = i + 1
                c = s:byte(i)
            end
            numbers = numbers + 1
            value = (value + v) % 1000003
        elseif isletter(c) then
            i = i + 1
            c = s:byte(i)
            while isletter(c) or (c >= 48 and c <= 57) do
                i = i + 1
                c = s:byte(i)
            end
            idents = idents + 1
        else
            ops = ops + 1
            i = i + 1
        end
    end
end

local length = 0
for r = 1, 4 do
    local parts = {}
    for i = 1, 8000 do
        parts[#parts + 1] = "total" .. i % 97 .. " = (count + " .. i * r .. ") * rate_" .. i % 13 .. " - 42;\n"
    end
    local s = table.concat(parts)
    length = length + #s
    tokenize(s)
end
print(length .. " " .. idents .. " " .. numbers .. " " .. ops .. " " .. value)
