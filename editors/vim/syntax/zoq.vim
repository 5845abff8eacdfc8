" Vim syntax file for Zoq scripts.
" Statements and keywords are matched in any letter case, built-in functions only in lower case
" and only where they are called (the name directly followed by "(").
if exists("b:current_syntax")
  finish
endif

syn iskeyword @,48-57,_,.,~,192-255
syn case ignore

" A comment runs from ' or // to the end of the line; strings have no escapes.
syn region zoqString start=+"+ end=+"+ oneline contains=@NoSpell
syn match zoqComment "'.*$" contains=@Spell,zoqTodo
syn match zoqComment "//.*$" contains=@Spell,zoqTodo
syn keyword zoqTodo TODO FIXME XXX contained

syn match zoqNumber "\<\d\+\(\.\d*\)\=\([eE][+-]\=\d\+\)\=\>"
syn match zoqNumber "\.\d\+\([eE][+-]\=\d\+\)\=\>"
syn match zoqNumber "&[hH]\x\+\>"
syn match zoqNumber "&[oO]\o\+\>"

syn keyword zoqConditional if then elseif else endif switch case default endswitch break
syn keyword zoqRepeat do until while loop for to step next continue exit_do exit_for
syn keyword zoqKeyword function return exit_function preserve
syn keyword zoqStatement screenout screenput screenin getch screenpass title delete box resize
syn keyword zoqStatement pause web open wav newvar winsock set call clear hide show cancel_input
syn keyword zoqStatement open_cd close_cd disable_cad enable_cad show_controls hide_controls
syn keyword zoqStatement doevents finish end pak pak_end clearlast screen
syn match zoqStatement "\<sock\ze\["
syn keyword zoqConstant True False
syn match zoqConstant "\<zoq\.\(crlf\|path\|file\|args\|command\|systemfolder\|tick\|time\|vars\|text\)\>"

syn match zoqFunctionName "\%(\<function\s\+\)\@<=\~\=[A-Za-z_][A-Za-z0-9_.]*"

syn case match
syn match zoqBuiltin "\<\%(lcase\|ucase\|trim\|isnumeric\|isop\|int\|replace\|fileexist\)\ze("
syn match zoqBuiltin "\<\%(rndnum\|rnd\|asc\|chr\|hex\|len\|val\|string\|right\|left\|instr\)\ze("
syn match zoqBuiltin "\<\%(mid\|rpn\|inarray\|find_element\|rnd_element\|readfile\)\ze("
syn match zoqBuiltin "\<\%(f_open\|f_out\|f_close\|f_linein\|f_in\|f_getchunk\)\ze("
syn match zoqBuiltin "\<\%(eof\|lof\|loc\|filelen\|makedir\|direxist\|copyfile\|rename\)\ze("
syn match zoqBuiltin "\<\%(isarray\|isempty\|ubound\|join\|split\|dsplit\|array\)\ze("
syn match zoqBuiltin "\<\%(console\.length\|conlen\|console\.gettext\|getconsole\)\ze("
syn match zoqBuiltin "\<\%(console\.setstart\|setstart\|console\.settext\|setconsole\)\ze("
syn match zoqBuiltin "\<\%(debug\|console\.lock\)\ze("
syn match zoqBuiltin "\<\%(same\|format\|lpad\|rpad\|startswith\|endswith\|rematch\|refind\|rereplace\)\ze("
syn match zoqBuiltin "\<\%(sqrt\|abs\|min\|max\|round\|floor\|ceil\|pow\|log\|exp\|sin\|cos\|tan\|atan\|atan2\)\ze("
syn match zoqBuiltin "\<\%(sort\|reverse\|slice\|map_set\|map_get\|map_has\|map_delete\|map_count\|map_keys\|map_clear\)\ze("
syn match zoqBuiltin "\<\%(args\|exitcode\|getenv\|clock\|date\)\ze("

hi def link zoqComment Comment
hi def link zoqTodo Todo
hi def link zoqString String
hi def link zoqNumber Number
hi def link zoqConditional Conditional
hi def link zoqRepeat Repeat
hi def link zoqKeyword Keyword
hi def link zoqStatement Statement
hi def link zoqConstant Constant
hi def link zoqFunctionName Function
hi def link zoqBuiltin Function

let b:current_syntax = "zoq"
