proc main {} {
    set n 140
    set a {}; set b {}; set c {}
    for {set i 0} {$i < $n} {incr i} {
        for {set j 0} {$j < $n} {incr j} {
            lappend a [expr {($i + $j) % 10}]
            lappend b [expr {($i * $j) % 7}]
        }
    }
    for {set i 0} {$i < $n} {incr i} {
        for {set j 0} {$j < $n} {incr j} {
            set s 0
            for {set k 0} {$k < $n} {incr k} {
                set s [expr {$s + [lindex $a [expr {$i * $n + $k}]] * [lindex $b [expr {$k * $n + $j}]]}]
            }
            lappend c $s
        }
    }
    set total 0
    foreach v $c { incr total $v }
    puts "$total [lindex $c end]"
}
main
