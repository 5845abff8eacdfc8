// The Zoq extension: starts `zoq lsp` for .zoq files through the language client, which brings
// the checker's problems, completion, hover, signature help and navigation into the editor.
"use strict";

const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
    const command = vscode.workspace.getConfiguration("zoq").get("serverPath") || "zoq";
    // stdio is the client's default; naming the transport would add --stdio to the arguments.
    const serverOptions = { command, args: ["lsp"] };
    const clientOptions = {
        documentSelector: [
            { scheme: "file", language: "zoq" },
            { scheme: "untitled", language: "zoq" },
        ],
    };
    client = new LanguageClient("zoq", "Zoq language server", serverOptions, clientOptions);
    context.subscriptions.push(client);
    return client.start();
}

function deactivate() {
    return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
