// A module for the loader's tests: one entry point that names the module it is in.
extern "C" const char* zoq_probe_name() {
    return "probe";
}
