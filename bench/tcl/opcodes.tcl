proc main {} {
    set ops {load load load copy mul add modk dec jnz halt}
    set a {0 1 3 2 2 1 1 0 0 0}
    set b {200000 0 7 0 3 2 1000003 0 3 0}
    set r {0 0 0 0}
    set pc 0; set steps 0; set running 1
    while {$running} {
        set op [lindex $ops $pc]
        set x [lindex $a $pc]
        set y [lindex $b $pc]
        incr pc
        incr steps
        switch -- $op {
            load { lset r $x $y }
            copy { lset r $x [lindex $r $y] }
            add { lset r $x [expr {[lindex $r $x] + [lindex $r $y]}] }
            mul { lset r $x [expr {[lindex $r $x] * [lindex $r $y]}] }
            modk { lset r $x [expr {[lindex $r $x] % $y}] }
            dec { lset r $x [expr {[lindex $r $x] - 1}] }
            jnz { if {[lindex $r $x] != 0} { set pc $y } }
            halt { set running 0 }
        }
    }
    puts "$steps [lindex $r 1]"
}
main
