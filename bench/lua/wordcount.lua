-- A word count over a generated file of 2 MB, read line by line.
local vocab = {}
for w in ("the of and to in is was for that with on as by at from his her they this have " ..
          "which one had are but not were all been there more when will would who so " ..
          "their what out about up into"):gmatch("%S+") do
    vocab[#vocab + 1] = w
end
local seed = 7
local f = assert(io.open("words.txt", "w"))
for i = 1, 36000 do
    local line
    for j = 0, 11 do
        seed = (seed * 75 + 74) % 65537
        local w = vocab[seed % #vocab + 1]
        if j == 0 then
            line = w:sub(1, 1):upper() .. w:sub(2)
        elseif j == 11 then
            line = line .. " " .. w .. "."
        elseif seed % 7 == 0 then
            line = line .. " " .. w .. ","
        else
            line = line .. " " .. w
        end
    end
    f:write(line, "\n")
end
f:close()
local counts, distinct, total = {}, 0, 0
for line in io.lines("words.txt") do
    for w in line:gmatch("%S+") do
        w = w:lower()
        local last = w:sub(-1)
        if last == "," or last == "." then w = w:sub(1, -2) end
        local c = counts[w]
        if not c then
            c = 0
            distinct = distinct + 1
        end
        counts[w] = c + 1
        total = total + 1
    end
end
local most = 0
for _, c in pairs(counts) do
    if c > most then most = c end
end
print(total .. " " .. distinct .. " " .. most)
