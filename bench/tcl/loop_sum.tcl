proc main {} {
    set s 0
    for {set i 1} {$i <= 200000} {incr i} { set s [expr {$s + $i}] }
    puts $s
}
main
