proc main {} {
    set c 0
    for {set r 1} {$r <= 1000} {incr r} {
        set s ""
        for {set i 1} {$i <= 3000} {incr i} {
            append s "x"
            if {[string compare $s "y"] < 0} { incr c }
        }
    }
    puts $c
}
main
