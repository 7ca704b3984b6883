// console output
