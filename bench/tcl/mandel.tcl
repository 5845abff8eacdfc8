proc main {} {
    set w 240; set h 120; set limit 250
    set total 0; set inside 0
    for {set y 0} {$y < $h} {incr y} {
        set ci [expr {$y * 2.0 / $h - 1.0}]
        for {set x 0} {$x < $w} {incr x} {
            set cr [expr {$x * 3.0 / $w - 2.0}]
            set zr 0.0; set zi 0.0; set n 0
            while {$n < $limit && $zr * $zr + $zi * $zi <= 4.0} {
                set t [expr {$zr * $zr - $zi * $zi + $cr}]
                set zi [expr {2.0 * $zr * $zi + $ci}]
                set zr $t
                incr n
            }
            incr total $n
            if {$n == $limit} { incr inside }
        }
    }
    puts "$total $inside"
}
main
