" Zoq scripts: files ending in .zoq, and scripts started through `#!/usr/bin/env zoq`.
autocmd BufNewFile,BufRead *.zoq setfiletype zoq
autocmd BufNewFile,BufRead * if getline(1) =~# '^#!.*\<zoq\>' | setfiletype zoq | endif
