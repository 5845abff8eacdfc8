proc add {a b} { return [expr {$a + $b}] }
proc main {} {
    set s 0
    for {set i 1} {$i <= 5000000} {incr i} { set s [add $s $i] }
    puts $s
}
main
