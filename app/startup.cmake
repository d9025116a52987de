# start-up load and cache sources
