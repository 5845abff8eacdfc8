proc walk {depth seed} {
    set mix [expr {($seed * 31 + $depth) % 1009}]
    if {$depth == 0} { return $mix }
    set left [walk [expr {$depth - 1}] $mix]
    set right [walk [expr {$depth - 1}] [expr {$mix + 1}]]
    return [expr {($left + $right + $mix) % 100003}]
}
puts [walk 20 1]
