local w, h, limit = 240, 120, 250
local total, inside = 0, 0
for y = 0, h - 1 do
    local ci = y * 2.0 / h - 1.0
    for x = 0, w - 1 do
        local cr = x * 3.0 / w - 2.0
        local zr, zi, n = 0.0, 0.0, 0
        while n < limit and zr * zr + zi * zi <= 4.0 do
            local t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            n = n + 1
        end
        total = total + n
        if n == limit then inside = inside + 1 end
    end
end
print(total .. " " .. inside)
