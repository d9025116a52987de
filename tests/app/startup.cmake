# tests: start-up load and cache
