// A file whose last expression is its value for EvaluateScript.
({ name: "Cave", size: [20, 15] })
