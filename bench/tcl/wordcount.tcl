# A word count over a generated file of 2 MB, read line by line.
proc main {} {
    set vocab [split "the of and to in is was for that with on as by at from his her they this have which one had are but not were all been there more when will would who so their what out about up into" " "]
    set size [llength $vocab]
    set seed 7
    set f [open words.txt w]
    for {set i 1} {$i <= 36000} {incr i} {
        for {set j 0} {$j <= 11} {incr j} {
            set seed [expr {($seed * 75 + 74) % 65537}]
            set w [lindex $vocab [expr {$seed % $size}]]
            if {$j == 0} {
                set line [string totitle $w]
            } elseif {$j == 11} {
                append line " " $w "."
            } elseif {$seed % 7 == 0} {
                append line " " $w ","
            } else {
                append line " " $w
            }
        }
        puts $f $line
    }
    close $f
    set total 0
    set counts [dict create]
    set f [open words.txt r]
    while {[gets $f line] >= 0} {
        foreach w [split $line " "] {
            set w [string tolower $w]
            set last [string index $w end]
            if {$last eq "," || $last eq "."} { set w [string range $w 0 end-1] }
            dict incr counts $w
            incr total
        }
    }
    close $f
    set most 0
    dict for {w c} $counts {
        if {$c > $most} { set most $c }
    }
    puts "$total [dict size $counts] $most"
}
main
