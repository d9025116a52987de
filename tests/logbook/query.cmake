# tests: query
