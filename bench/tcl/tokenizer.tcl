# A tokenizer reading four generated sources of 320 KB character by character.
set idents 0; set numbers 0; set ops 0; set value 0

proc isletter {c} {
    expr {($c >= 97 && $c <= 122) || ($c >= 65 && $c <= 90) || $c == 95}
}

proc tokenize {s} {
    global idents numbers ops value
    set n [string length $s]
    set i 0
    while {$i < $n} {
        scan [string index $s $i] %c c
        if {$c == 32 || $c == 10} {
            incr i
        } elseif {$c >= 48 && $c <= 57} {
            set v 0
            while {$c >= 48 && $c <= 57} {
                set v [expr {$v * 10 + $c - 48}]
                incr i
                scan [string index $s $i] %c c
            }
            incr numbers
            set value [expr {($value + $v) % 1000003}]
        } elseif {[isletter $c]} {
            incr i
            scan [string index $s $i] %c c
            while {[isletter $c] || ($c >= 48 && $c <= 57)} {
                incr i
                scan [string index $s $i] %c c
            }
            incr idents
        } else {
            incr ops
            incr i
        }
    }
}

proc main {} {
    global idents numbers ops value
    set length 0
    for {set r 1} {$r <= 4} {incr r} {
        set s ""
        for {set i 1} {$i <= 8000} {incr i} {
            append s "total[expr {$i % 97}] = (count + [expr {$i * $r}]) * rate_[expr {$i % 13}] - 42;\n"
        }
        incr length [string length $s]
        tokenize $s
    }
    puts "$length $idents $numbers $ops $value"
}
main
