# Writes OUTPUT: a C++ source that holds the reference files (DOCS, a ;-list) as text, so that the
# language server's hover shows exactly what docs/ says.
set(body "#include \"lsp/Reference.h\"\n\nnamespace zoq::lsp {\n\n")
string(APPEND body "const std::vector<std::string>& EmbeddedReferenceTexts() {\n")
string(APPEND body "    static const std::vector<std::string> texts = {\n")
foreach(doc ${DOCS})
    file(READ ${doc} text)
    string(APPEND body "        R\"zoqreference(${text})zoqreference\",\n")
endforeach()
string(APPEND body "    };\n    return texts;\n}\n\n}  // namespace zoq::lsp\n")
file(WRITE ${OUTPUT}.new "${body}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
