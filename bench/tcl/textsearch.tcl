proc main {} {
    set s ""
    for {set i 1} {$i <= 200000} {incr i} {
        append s "w" [expr {$i % 1000}] ";"
    }
    set found 0
    for {set k 0} {$k < 1000} {incr k 4} {
        set needle "w$k;"
        set p [string first $needle $s]
        while {$p >= 0} {
            incr found
            set p [string first $needle $s [expr {$p + 1}]]
        }
    }
    puts "[string length $s] $found"
}
main
