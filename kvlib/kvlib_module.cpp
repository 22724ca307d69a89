// KvLib100 is made of the families in text/, files/, system/ and ui/.
