-- Run by nvim_test.sh in a headless Neovim: opens the script through the editors/nvim
-- configuration, waits for the server's diagnostics, asks for completion at the marked place and
-- writes both as JSON to the output file. Arguments come in globals set with --cmd.
-- A stand-in of nvim-dap, which the configuration fills when it is present.
local dap = { adapters = {}, configurations = {} }
package.preload["dap"] = function()
  return dap
end
local zoq = require("zoq")
zoq.setup({ cmd = { vim.g.zoq_test_tool, "lsp" } })
vim.cmd("edit " .. vim.fn.fnameescape(vim.g.zoq_test_script))
local bufnr = vim.api.nvim_get_current_buf()
local result = { filetype = vim.bo[bufnr].filetype, diagnostics = {}, completion = {} }

vim.wait(15000, function()
  return #vim.diagnostic.get(bufnr) > 0
end, 50)
for _, d in ipairs(vim.diagnostic.get(bufnr)) do
  table.insert(result.diagnostics, { line = d.lnum, col = d.col, severity = d.severity,
                                     message = d.message })
end

local params = {
  textDocument = { uri = vim.uri_from_bufnr(bufnr) },
  position = { line = vim.g.zoq_test_line, character = vim.g.zoq_test_character },
}
local answers = vim.lsp.buf_request_sync(bufnr, "textDocument/completion", params, 15000) or {}
for _, answer in pairs(answers) do
  local items = answer.result and (answer.result.items or answer.result) or {}
  for _, item in ipairs(items) do
    table.insert(result.completion, item.label)
  end
end

-- The mistake mended in the buffer: Neovim sends the change (incrementally) and the server's
-- next diagnostics are empty.
vim.api.nvim_buf_set_lines(bufnr, 7, 8, false, { "    screenout twice(count);" })
vim.wait(15000, function()
  return #vim.diagnostic.get(bufnr) == 0
end, 50)
result.after_fix = #vim.diagnostic.get(bufnr)

result.dap_adapter = dap.adapters.zoq
result.dap_configurations = dap.configurations.zoq

local out = io.open(vim.g.zoq_test_output, "w")
out:write(vim.fn.json_encode(result))
out:close()
vim.cmd("qall!")
