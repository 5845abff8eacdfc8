-- Registers `zoq lsp` for Zoq scripts in Neovim: .zoq files get the filetype zoq, and every
-- buffer of that type is attached to one language server. Works with vim.lsp.start (Neovim 0.8
-- and later) and, on Neovim 0.7, with vim.lsp.start_client and vim.lsp.buf_attach_client. When
-- nvim-dap is present, `zoq dap` becomes its adapter zoq, with a launch of the current file.
local M = {}

local config = { cmd = { "zoq", "lsp" } }
local client_id = nil

local function root_dir(bufnr)
  local name = vim.api.nvim_buf_get_name(bufnr)
  local folder = name ~= "" and vim.fn.fnamemodify(name, ":p:h") or nil
  return folder or vim.fn.getcwd()
end

-- Attaches the buffer to the server, starting the server when none runs yet.
function M.attach(bufnr)
  bufnr = bufnr or vim.api.nvim_get_current_buf()
  local settings = { name = "zoq", cmd = config.cmd, root_dir = root_dir(bufnr) }
  if vim.lsp.start then
    return vim.lsp.start(settings, { bufnr = bufnr })
  end
  if not client_id or not vim.lsp.get_client_by_id(client_id) then
    client_id = vim.lsp.start_client(settings)
  end
  if client_id then
    vim.lsp.buf_attach_client(bufnr, client_id)
  end
  return client_id
end

-- nvim-dap's adapter and configuration for Zoq, once nvim-dap is loaded (it may load after this
-- plugin: the first Zoq buffer asks again). A configuration of the user's own stays.
function M.register_dap()
  local ok, dap = pcall(require, "dap")
  if not ok or type(dap) ~= "table" or not dap.adapters then
    return false
  end
  dap.adapters.zoq = { type = "executable", command = config.cmd[1], args = { "dap" } }
  if not dap.configurations.zoq then
    dap.configurations.zoq = {
      {
        type = "zoq",
        request = "launch",
        name = "Debug the Zoq script",
        program = "${file}",
        cwd = "${fileDirname}",
        frontend = "headless",
      },
    }
  end
  return true
end

-- opts.cmd: the command that runs the server (default { "zoq", "lsp" }); its first word also
-- runs the debug adapter.
function M.setup(opts)
  config = vim.tbl_extend("force", config, opts or {})
  M.register_dap()
  local group = vim.api.nvim_create_augroup("zoq_lsp", { clear = true })
  vim.api.nvim_create_autocmd({ "BufRead", "BufNewFile" }, {
    group = group,
    pattern = "*.zoq",
    callback = function(args)
      vim.bo[args.buf].filetype = "zoq"
    end,
  })
  vim.api.nvim_create_autocmd("FileType", {
    group = group,
    pattern = "zoq",
    callback = function(args)
      M.register_dap()
      M.attach(args.buf)
    end,
  })
end

return M
