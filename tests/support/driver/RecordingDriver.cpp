// Placeholder until the recording driver lands in this session.
