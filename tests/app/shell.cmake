# tests: shell
