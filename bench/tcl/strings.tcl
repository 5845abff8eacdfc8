proc main {} {
    set s ""
    set c 0
    for {set i 1} {$i <= 20000} {incr i} {
        append s "x"
        if {[string compare $s "y"] < 0} { incr c }
    }
    puts $c
}
main
