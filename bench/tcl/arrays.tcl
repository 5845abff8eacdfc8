proc main {} {
    set s 0
    for {set r 1} {$r <= 120} {incr r} {
        for {set i 0} {$i <= 30000} {incr i} { set a($i) [expr {$i * 2 + $r}] }
        for {set i 0} {$i <= 30000} {incr i} { set s [expr {$s + $a($i)}] }
    }
    puts $s
}
main
