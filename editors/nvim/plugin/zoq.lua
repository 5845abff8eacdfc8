-- Loaded with the plugin: the language server for .zoq files with the default command, unless
-- vim.g.zoq_lsp_manual is set (then call require("zoq").setup({ cmd = ... }) yourself).
if vim.g.zoq_lsp_manual then
  return
end
require("zoq").setup(vim.g.zoq_lsp or {})
