proc main {} {
    set n 0; set a 0; set b 0; set c 0
    while {$n < 2000000} {
        incr n
        if {$n % 2 == 0} { incr a } else { incr b }
        switch [expr {$n % 3}] {
            0 { incr c 1 }
            1 { incr c 2 }
            default { incr c 3 }
        }
    }
    puts "$a $b $c"
}
main
