// Compiled with the test programs' precompiled header, which they all reuse.
