proc main {} {
    set n 4400
    set seed 11
    set a {}
    for {set i 0} {$i < $n} {incr i} {
        set seed [expr {($seed * 75 + 74) % 65537}]
        lappend a $seed
    }
    for {set i 1} {$i < $n} {incr i} {
        set v [lindex $a $i]
        set j [expr {$i - 1}]
        while {$j >= 0 && [lindex $a $j] > $v} {
            lset a [expr {$j + 1}] [lindex $a $j]
            incr j -1
        }
        lset a [expr {$j + 1}] $v
    }
    set check 0
    for {set i 0} {$i < $n} {incr i} {
        set check [expr {($check + [lindex $a $i] * ($i + 1)) % 1000003}]
    }
    puts "[lindex $a 0] [lindex $a end] $check"
}
main
