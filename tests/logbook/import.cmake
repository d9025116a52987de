# tests: import
