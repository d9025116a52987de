# shell sources
